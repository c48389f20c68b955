# The OpenGL drawing interface on real GL, drawn into DIB sections and read
# back, through the library on the reference host.
qvet_add_test(std3d_opengl_tests
  SOURCES
    Std3dFixture.cpp
    Std3dDrawingTest.cpp
    Std3dInputTest.cpp
    RegionRendererTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/PlatformTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/GlTestSupport.cpp
  LIBS qvet_internal qvet_test_support)

# A structural model drawn end to end into the window of a Win32 view,
# painted through the platform's message queue.
qvet_add_test(structural_window_tests
  SOURCES
    StructuralWindowTest.cpp
    ${PROJECT_SOURCE_DIR}/examples/HProfileMesh.cpp
  LIBS qvet_internal qvet_test_support)
target_include_directories(structural_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/examples)
