# Building and reading one frame's render list.
qvet_add_bench(render_list_bench
  SOURCES RenderListBench.cpp
  LIBS qvet_internal qvet_host)
