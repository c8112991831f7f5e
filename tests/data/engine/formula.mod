# Twin of models/formula-blend and models/formula-pool (make_pooling_models.py):
# gasoline from three components under a limit on the vapour-pressure
# blending index RVI = RVP^1.25, which blends linearly by volume. The pool of
# formula-pool has the blend as its one consumer, so its optimum is this one.
# glpsol -m formula.mod: 1349.003043; with exponent 1.3 (the formula RVP^1.3):
# 1207.790986.
set C := {"LTA", "HVY", "ALK"};
param rvp{C};
param cost{C};
param exponent := 1.25;
param limit := 17.7828;
var x{C} >= 0;
maximize profit: sum{c in C} (50 - cost[c]) * x[c];
s.t. demand: sum{c in C} x[c] <= 100;
s.t. index: sum{c in C} rvp[c] ^ exponent * x[c] <= limit * sum{c in C} x[c];
solve;
printf "objective %.10g\n", profit;
data;
param rvp := LTA 8 HVY 14 ALK 4;
param cost := LTA 40 HVY 30 ALK 45;
end;
