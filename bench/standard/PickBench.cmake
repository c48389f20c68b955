# One pick over a point layer beside a brute-force test of every item.
qvet_add_bench(pick_bench
  SOURCES PickBench.cpp
  LIBS qvet_bench_support)
