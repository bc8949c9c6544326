// Stands on nothing.
