# The window camera's projection and pick ray beside a host-table find.
qvet_add_bench(camera_bench
  SOURCES CameraBench.cpp
  LIBS qvet_internal qvet_host)
