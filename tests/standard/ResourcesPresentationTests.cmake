# Resources, textures, the presentation renderer and its context.

qvet_add_test(bitmap_decoder_tests
  SOURCES resources/BitmapDecoderTest.cpp
  LIBS qvet_standard_resources)

# Hand-made bad BMP files go through the same reading as a file texture; the
# sanitizer build turns any stray read into a failure.
add_executable(bmp_corpus_replay fuzz/BitmapCorpusReplay.cpp fuzz/BitmapDecoderHarness.cpp)
target_link_libraries(bmp_corpus_replay PRIVATE qvet_standard_resources qvet_sanitizer_options)
file(GLOB QVET_BAD_BMP_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bmp_corpus/*.bmp)
add_test(NAME standard.bmp_corpus_replay
  COMMAND bmp_corpus_replay --expect-refused ${QVET_BAD_BMP_FILES})

# libFuzzer target over the header and pixel reading; clang only.
option(QVET_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)
if(QVET_BUILD_FUZZERS)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(bmp_decoder_fuzzer
      fuzz/BitmapDecoderFuzzer.cpp
      fuzz/BitmapDecoderHarness.cpp
      ${PROJECT_SOURCE_DIR}/standard/resources/CRyBitmapDecoder.cpp)
    target_include_directories(bmp_decoder_fuzzer PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/interfaces)
    target_compile_options(bmp_decoder_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(bmp_decoder_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    message(STATUS "QVET_BUILD_FUZZERS: libFuzzer needs clang; the fuzz targets are left out")
  endif()
endif()

qvet_add_test(std3d_records_tests
  SOURCES Std3dRecordsTest.cpp
  LIBS qvet_interfaces)

qvet_add_test(presentation_store_tests
  SOURCES presentation/PresentationStoreTest.cpp presentation/PresentationRecordsTest.cpp
  LIBS qvet_standard_presentation qvet_test_support)

# Alone in its executable: it reads the process-wide id counters from their start.
qvet_add_test(presentation_id_tests
  SOURCES presentation/PresentationIdsTest.cpp
  LIBS qvet_internal qvet_test_support)

qvet_add_test(resource_texture_tests
  SOURCES resources/ResourceDataTest.cpp
  LIBS qvet_standard_resources qvet_test_support)

qvet_add_test(resource_manager_tests
  SOURCES resources/ResourceManagerTest.cpp resources/ResourceManagerRecordsTest.cpp
  LIBS qvet_standard_resources qvet_test_support)

qvet_add_test(presentation_renderer_tests
  SOURCES presentation/PresentationRendererTest.cpp
  LIBS qvet_standard_presentation qvet_test_support)

qvet_add_test(renderer_context_tests
  SOURCES presentation/RendererContextTest.cpp
  LIBS qvet_standard_presentation qvet_test_support)

qvet_add_test(library_objects_tests
  SOURCES LibraryObjectsTest.cpp
  LIBS qvet_internal qvet_test_support)
