Maximize
 obj: 3 X + 2 Y
Subject To
 R1: X + Y <= 4
 R2: X + 3 Y <= 7
Bounds
 0 <= X <= 3
End
