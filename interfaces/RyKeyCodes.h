#pragma once

// Library key codes carried by key events from every view to the window, the
// interactor and the host. 0 is no key of the table. The letters run
// alphabetically from A to W, then Z, Y, X.
enum RyKeyCode {
    RY_KEY_NONE = 0,
    RY_KEY_A = 1,
    RY_KEY_W = 23,
    RY_KEY_Z = 24,
    RY_KEY_Y = 25,
    RY_KEY_X = 26,
    RY_KEY_0 = 27,         // '0' to '9': 27 to 36
    RY_KEY_ESCAPE = 37,
    RY_KEY_NUMPAD0 = 38,   // numeric pad 0 to 9: 38 to 47
    RY_KEY_MULTIPLY = 48,
    RY_KEY_ADD = 49,
    RY_KEY_SEPARATOR = 50,
    RY_KEY_SUBTRACT = 51,
    RY_KEY_DECIMAL = 52,
    RY_KEY_DIVIDE = 53,
    RY_KEY_F1 = 54,        // F1 to F24: 54 to 77
    RY_KEY_SHIFT = 78,     // Shift and left Shift
    RY_KEY_RSHIFT = 79,
    RY_KEY_CONTROL = 80,   // Control and left Control
    RY_KEY_RCONTROL = 81,
    RY_KEY_LMENU = 82,
    RY_KEY_RMENU = 83,
    RY_KEY_SPACE = 84,
    RY_KEY_PRIOR = 85,
    RY_KEY_NEXT = 86,
    RY_KEY_END = 87,
    RY_KEY_HOME = 88,
    RY_KEY_LEFT = 89,
    RY_KEY_UP = 90,
    RY_KEY_RIGHT = 91,
    RY_KEY_DOWN = 92,
    RY_KEY_SELECT = 93,
    RY_KEY_PRINT = 94,
    RY_KEY_EXECUTE = 95,
    RY_KEY_SNAPSHOT = 96,
    RY_KEY_INSERT = 97,
    RY_KEY_DELETE = 98,
    RY_KEY_HELP = 99,
    RY_KEY_LAST = 99
};
