# Vector, rectangle and integer-conversion types.
qvet_add_test(value_types_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VectorTypesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CRyRectTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoundToIntTest.cpp
  LIBS qvet_internal)
