#pragma once

#include <string>

namespace qvet::platform {

// Test support for LoadLibraryExA: a directory searched first for names
// without a path, and the loader's message about the last failed load.
void setModuleSearchDirectory(const std::string& directory);
std::string lastModuleLoadError();

} // namespace qvet::platform
