# A drag move through the interactor beside the camera calls it makes.
qvet_add_bench(interactor_bench
  SOURCES InteractorBench.cpp
  LIBS qvet_internal qvet_host)
