# One scene render of 1000 point layers beside its lower bound.
qvet_add_bench(scene_render_bench
  SOURCES SceneRenderBench.cpp
  LIBS qvet_internal qvet_host)
