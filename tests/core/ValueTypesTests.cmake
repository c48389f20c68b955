# Vector, rectangle and integer-conversion types and the point tree.
qvet_add_test(value_types_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VectorTypesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CRyRectTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoundToIntTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CRyPointTreeTest.cpp
  LIBS qvet_internal)
