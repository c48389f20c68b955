qvet_add_bench(presentation_lookup_bench
  SOURCES PresentationLookupBench.cpp
  LIBS qvet_standard_presentation qvet_host)
