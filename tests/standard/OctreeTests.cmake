# The static octree, on the reference host.
qvet_add_test(octree_tests
  SOURCES
    OctreeFixture.cpp
    OctreeBuildTest.cpp
    OctreeWalkTest.cpp
    OctreeQueryTest.cpp
    OctreeFailureTest.cpp
    OctreeRecordsTest.cpp
  LIBS qvet_internal qvet_test_support)
target_include_directories(octree_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
