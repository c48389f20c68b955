# Binds and first uploads of the texture manager beside their bare parts;
# prints the two ratios itself, hence its own main.
add_executable(texture_bench TextureBench.cpp)
target_link_libraries(texture_bench PRIVATE qvet_internal qvet_host benchmark::benchmark)
