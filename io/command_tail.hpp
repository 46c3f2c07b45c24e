// The command tail: the program takes no arguments but the request for its
// usage screen; any other tail is ignored.
#pragma once

// True when the tail's first word is /? or /h (either case).
bool helpAsked();
