NAME          TEST
ROWS
 N  OBJFN
 L  ROWB
 G  ROWA
COLUMNS
    MARKER                 'MARKER'                 'INTORG'
    COLZ      OBJFN     0.100000E+01   ROWA  5.0
    COLZ      ROWB      0
    COLA      ROWA      -.250000E+01
RHS
    RHS1      ROWB      4
RANGES
    BND1      ROWB      2
BOUNDS
 UP BND1      COLZ      10
 FR BND1      COLB
ENDATA
