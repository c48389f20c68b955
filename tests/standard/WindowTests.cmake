# The window: its paint road, attachments, invalidation and cursor, through
# recording device contexts and views.
qvet_add_test(window_tests
  SOURCES
    window/WindowPaintTest.cpp
    window/WindowInvalidationTest.cpp
    window/WindowAttachTest.cpp
    window/WindowCursorTest.cpp
    window/WindowEventTest.cpp
  LIBS qvet_internal qvet_test_support)
