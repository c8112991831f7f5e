// Translation unit that keeps the library non-empty until its first class lands.
