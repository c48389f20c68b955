# View contracts shared by every view: the key table.
qvet_add_test(view_tests
  SOURCES
    views/KeyTableTest.cpp
  LIBS qvet_internal)
