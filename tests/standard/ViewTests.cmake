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

# The bitmap view: interfaces, sizes, handler, GL drawing into its DIB.
qvet_add_test(bitmap_view_tests
  SOURCES
    views/BitmapViewFixture.cpp
    views/BitmapViewTest.cpp
  LIBS qvet_internal qvet_test_support)

# BMP files and the clipboard copy of the bitmap view, checked by readers of
# their own and by Pillow and ImageMagick.
qvet_add_test(bitmap_output_tests
  SOURCES
    views/BitmapViewFixture.cpp
    views/ImageReaders.cpp
    views/BitmapFileTest.cpp
    views/BitmapClipboardTest.cpp
  LIBS qvet_internal qvet_test_support)

# The Win32 view: its window, messages, invalidation, paint and update.
qvet_add_test(win32_view_tests
  SOURCES views/Win32ViewTest.cpp
  LIBS qvet_internal qvet_test_support)

# Alone in its executable: the first Win32 view of the process registers the
# window class.
qvet_add_test(win32_view_class_tests
  SOURCES views/Win32ViewClassTest.cpp
  LIBS qvet_internal qvet_test_support)

# The external view: the host's screen, the events it pushes, the wheel.
qvet_add_test(external_view_tests
  SOURCES views/ExternalViewTest.cpp
  LIBS qvet_internal qvet_test_support)

# Interactors: navigation state, handlers and input order, on stand-in
# windows with real cameras.
qvet_add_test(interactor_tests
  SOURCES
    interaction/NavigationTest.cpp
    interaction/InteractorStateTest.cpp
    interaction/InteractorOrderTest.cpp
    interaction/InteractorFailureTest.cpp
    interaction/Win32InteractionTest.cpp
  LIBS qvet_internal qvet_test_support)
