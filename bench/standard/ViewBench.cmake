# The bitmap view's file and clipboard output beside plain copies of the
# same bytes; prints the ratios itself, so it has a main of its own.
add_executable(bitmap_view_bench BitmapViewBench.cpp)
target_link_libraries(bitmap_view_bench PRIVATE qvet_internal qvet_host benchmark::benchmark)
