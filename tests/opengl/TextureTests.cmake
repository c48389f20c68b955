# The texture manager over real GL, through the library on the reference host.
qvet_add_test(texture_manager_tests
  SOURCES
    TextureFixture.cpp
    TextureManagerTest.cpp
    TextureBindingTest.cpp
    Std3dTextureTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/PlatformTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/GlTestSupport.cpp
  LIBS qvet_internal qvet_test_support)
