# View contracts shared by every view: the key table.
qvet_add_test(view_tests
  SOURCES
    views/KeyTableTest.cpp
  LIBS qvet_internal)

# The window camera: its view table, projections, detail views, changes and
# the real GL read-back of projected points.
qvet_add_test(camera_tests
  SOURCES
    window/CameraProjectionTest.cpp
    window/CameraViewsTest.cpp
    window/CameraChangeTest.cpp
    window/CameraFailureTest.cpp
    window/CameraGlTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/GlTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/PlatformTestSupport.cpp
  LIBS qvet_internal qvet_test_support)
