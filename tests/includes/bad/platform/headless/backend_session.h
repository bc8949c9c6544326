// A backend header.
