/*
 * Empty constructor and destructor: the class adds no behavior to fw::Toolbar.
 */
#include "window/Toolbar1.h"

Toolbar1::Toolbar1() = default;
Toolbar1::~Toolbar1() = default;
