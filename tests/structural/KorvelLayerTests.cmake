# The structural-object extension's factory and the structural-objects layer,
# through the library on the reference host.
qvet_add_test(structural_layer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/KorvelLayerFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvelLayerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvelLayerFailureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvelFactoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvelPickTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvelRecordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostRefusalWalkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvelSolidCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvelBoltTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvelRebarTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/standard/picking/PickRecorder.cpp
  LIBS qvet_internal qvet_test_support)
target_include_directories(structural_layer_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
