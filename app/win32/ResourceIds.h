#pragma once

// Shared by the resource script and the window, which loads these by number.
#define KESTROW_ICON 1
#define KESTROW_LOGO 2
