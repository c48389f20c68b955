# A volume notice to a window beside a no-op observer and the bare work.
add_executable(window_notice_bench WindowNoticeBench.cpp)
target_link_libraries(window_notice_bench PRIVATE qvet_internal qvet_host qvet_test_support benchmark::benchmark)
