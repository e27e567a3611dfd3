// The stored layout and its pictures are compiled into this library as resources.
