# The picking device: its drawing interface and per-item steps, and picks
# through the library.
qvet_add_test(picking_tests
  SOURCES
    picking/PickRecorder.cpp
    picking/PickingDeviceTest.cpp
    picking/PickingDrawingTest.cpp
  LIBS qvet_internal qvet_test_support)
