# Pixel-format choice and the WGL contexts of a rendering device, over the
# platform layer's formats, windows and memory DCs, through the library on
# the reference host.
qvet_add_test(wgl_tests
  SOURCES
    PixelFormatTest.cpp
    TestViewExtension.cpp
    WglFixture.cpp
    WglContextTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/PlatformTestSupport.cpp
  LIBS qvet_internal qvet_test_support)
# Executing draw requests and drawing cursors through the WGL records.
qvet_add_test(frame_execution_tests
  SOURCES
    TestViewExtension.cpp
    WglFixture.cpp
    FrameExecutionTest.cpp
    FrameFailureTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/PlatformTestSupport.cpp
  LIBS qvet_internal qvet_test_support)
