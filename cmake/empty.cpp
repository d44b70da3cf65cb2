// Keeps an object library with no sources of its own valid.
