// The desktop program's windows live in this folder.
