# The drawing recorder, the rendering interfaces and the per-frame render list.
qvet_add_test(rendering_contract_tests
  SOURCES
    scene/RecordingStd3dTest.cpp
    scene/RenderListTest.cpp
    scene/RenderingInterfacesTest.cpp
  LIBS qvet_internal qvet_test_support)

# Scenes, scene contexts and scene states through the library, rendering into
# a recording device.
qvet_add_test(scene_tests
  SOURCES
    scene/SceneFixture.cpp
    scene/SceneFailureTest.cpp
    scene/SceneRenderTest.cpp
    scene/SceneStateRecordsTest.cpp
    scene/SceneStateTest.cpp
  LIBS qvet_internal qvet_test_support)
