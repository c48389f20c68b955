#pragma once

// Kinds of the objects the library hands out. The numbers are part of the
// registry's rows and of the object heads.
enum RyObjectKind {
    RY_KIND_VIEW = 0,
    RY_KIND_WINDOW = 1,
    RY_KIND_RENDERING_DEVICE = 2,
    RY_KIND_RENDERER = 3,
    RY_KIND_INDEX = 4,
    RY_KIND_SCENE = 5,
    RY_KIND_INTERACTOR = 6,
    RY_KIND_LAYER = 7,
    RY_KIND_WORLD = 8,
    RY_KIND_RESOURCE_MANAGER = 9
};
