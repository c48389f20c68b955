# The octree index and its contexts through the library and a world, and the
# standard extension's table of what it makes.
qvet_add_test(octree_index_tests
  SOURCES
    OctreeFixture.cpp
    OctreeIndexFixture.cpp
    OctreeIndexTest.cpp
    OctreeIndexQueryTest.cpp
  LIBS qvet_internal qvet_test_support)
target_include_directories(octree_index_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

qvet_add_test(molvane_factory_tests
  SOURCES MolvaneFactoryTest.cpp
  LIBS qvet_internal qvet_test_support)
