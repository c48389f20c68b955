# Drawing pipes and library objects beside writing their records from
# precomputed geometry.
qvet_add_bench(layer_draw_bench
  SOURCES LayerDrawBench.cpp
  LIBS qvet_internal qvet_host)
