// How assistive tools see the window's own widgets: the borderless window as
// a window named by its title, the status line as a status bar named by its
// text, and each tile as a radio button named by its build, checked while
// chosen and pressed to choose it.
#pragma once

// Installs the window's interface factory; Qt keeps each factory once.
void install_accessibility();
