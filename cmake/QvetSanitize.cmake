# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer on
# everything. qvet_sanitizer_options is linked by every executable the tests
# run: in the sanitizer build it adds the runtime options the executable
# starts with, in any other build nothing.
add_library(qvet_sanitizer_options INTERFACE)
if(QVET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  target_sources(qvet_sanitizer_options INTERFACE ${CMAKE_CURRENT_LIST_DIR}/sanitizer/RuntimeOptions.cpp)
endif()
