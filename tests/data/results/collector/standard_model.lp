\ A small standard model: crude CRD bought, run through the crude unit
\ SCDU (capacity row CCAPCDU), gasoline GAS and fuel FUE sold.
Maximize
 OBJFN: - 30 PURCCRD + 60 SELLGAS + 35 SELLFUE
Subject To
 VBALCRD: - PURCCRD + SCDUCRD <= 0
 VBALGAS: - 0.6 SCDUCRD + SELLGAS <= 0
 VBALFUE: - 0.4 SCDUCRD + SELLFUE <= 0
 CCAPCDU: SCDUCRD <= 80
Bounds
 0 <= PURCCRD <= 100
 0 <= SELLFUE <= 20
End
