# The layer framework and the point layer, through the library on the
# reference host.
qvet_add_test(layer_tests
  SOURCES
    layers/LayerFixture.cpp
    layers/PointLayerTest.cpp
    layers/LayerDatasetTableRecordsTest.cpp
    layers/LayerPick.cpp
    layers/PipeLayerTest.cpp
    layers/ObjectTemplateTest.cpp
    layers/ObjectLibraryLayerTest.cpp
    layers/SymbolLibraryLayerTest.cpp
    picking/PickRecorder.cpp
  LIBS qvet_internal qvet_test_support)
