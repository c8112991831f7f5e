NAME          TRANSMAL
ROWS
 N  COST
 L  CAPA
 L  CAPB
 G  DEMD
 E  BALX
COLUMNS
    X1        COST              -3.0
    X1        CAPA               1.0
    X1        CAPB               2.0
    X1        BALX               1.0
    X2        COST              -5.0
    X2        CAPA               2.0
    X2        CAPB               1.0
    X2        DEMD               1.0
    X3        COST              -4.0
    X3        CAPA               1.0
    X3        CAPB               1.0
    X3        DEMD               1.0
    X3        BALX              -1.0
    X4        COST               1.0
    X4        CAPB               1.0
    X4        BALX              -1.0
RHS
    RHS       CAPA              10.0
    RHS       CAPB              12.0
    RHS       DEMD               2.0
ENDATA
