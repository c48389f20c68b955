# The static octree beside a brute-force scan.
qvet_add_bench(bench_octree
  SOURCES CRyOctreeStaticBench.cpp
  LIBS qvet_internal qvet_host)
