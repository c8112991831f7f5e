/* The older-layout example refinery (examples/Legacy), written from its
   statement in README.md, not from its tables. Weights in tonnes, volumes in
   barrels; a barrel of specific gravity s weighs s x 0.159 tonnes. */

param brt_cost default 70;
param cdu_max default 100;
param vtw := 0.159;
param spg_brt := 0.835;
param spg_lpg := 0.56;
param spg_nap := 0.72;
param spg_dsl := 0.85;
param spg_res := 0.95;

var ans >= 0, <= 60;         /* tonnes */
var brt >= 0, <= 400;        /* barrels */
var gas >= 0;                /* barrels of gasoline blended */
var sell_lpg >= 0, <= 5;     /* tonnes */
var sell_gsl >= 10;          /* tonnes */
var sell_dsl >= 0;           /* barrels */
var sell_res >= 0;           /* tonnes */

maximize margin: 420 * sell_lpg + 760 * sell_gsl + 92 * sell_dsl + 380 * sell_res
    - 480 * ans - brt_cost * brt - 5 * ans - 0.5 * brt;

s.t. capacity: ans + 0.136 * brt <= cdu_max;
s.t. lpg: sell_lpg + 0.05 * gas * spg_lpg * vtw <= 0.03 * ans + 0.04 * brt * spg_lpg * vtw;
s.t. nap: 0.95 * gas * spg_nap * vtw <= 0.25 * ans + 0.30 * brt * spg_nap * vtw;
s.t. dsl: sell_dsl <= 0.35 * ans / (spg_dsl * vtw) + 0.33 * brt;
s.t. res: sell_res <= 0.35 * ans + 0.31 * brt * spg_res * vtw;
s.t. gsl: sell_gsl <= (0.95 * spg_nap + 0.05 * spg_lpg) * vtw * gas;

solve;

printf "objective %.10g\n", margin;
printf "PURCANS %.10g\n", ans;
printf "PURCBRT %.10g\n", brt;
printf "SELLLPG %.10g\n", sell_lpg;
printf "SELLGSL %.10g\n", sell_gsl;
printf "SELLDSL %.10g\n", sell_dsl;
printf "SELLRES %.10g\n", sell_res;
printf "FBLNGSL %.10g\n", gas;
printf "CCAPCDU %.10g\n", ans + 0.136 * brt;

end;
