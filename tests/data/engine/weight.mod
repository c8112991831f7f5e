/* A small refinery that keeps its books by weight, written from its
   statement (not from the tables). Weights are in tonnes, volumes in
   barrels; a barrel of a stream of specific gravity g weighs g x 0.1587
   tonnes, and a stream without a specific gravity 0.1587 tonnes.
   Crude ANS is bought by weight (300 a tonne, at most 40 tonnes), crude BRT
   by volume (38 a barrel, at most 200 barrels). The crude unit runs ANS by
   the tonne into 25 % light naphtha, 20 % heavy naphtha, 30 % distillate and
   25 % residue by weight (operating cost 3 a tonne), and BRT by the barrel
   into 30 % light naphtha, 20 % heavy naphtha, 30 % distillate and 20 %
   residue by volume (operating cost 0.5 a barrel); a tonne of ANS takes 6.3
   of the unit's capacity of 400, a barrel of BRT 1. The reformer takes heavy
   naphtha by the barrel (at most 60, operating cost 1) and makes 0.85 barrel
   of reformate and 0.05 barrel of LPG from each. Gasoline is blended from
   light naphtha and reformate by volume: octane at least 90 by volume,
   sulphur at most 0.015 by weight; it sells at 760 a tonne. Fuel oil is 80 %
   residue and 20 % distillate by volume and sells at 330 a tonne. Diesel
   (the distillate) sells by volume at 80 a barrel, LPG by weight at 400 a
   tonne. The reformate pump carries at most 45 barrels into the blends.
   Surplus of any stream may be left. Maximise the margin. */

param price_dsl default 80;
param max_ans default 40;
param yield_rft default 0.85;
param vtw := 0.1587;

set COMP := {"LN", "RFT"};
param ron{COMP};
param sul{COMP};
param spg{COMP};
param spg_hn := 0.74;
param spg_dsl := 0.85;
param spg_res := 0.95;

var buy_ans >= 0, <= max_ans;   /* tonnes */
var buy_brt >= 0, <= 200;       /* barrels */
var cdu_ans >= 0;               /* tonnes of ANS run */
var cdu_brt >= 0;               /* barrels of BRT run */
var rfm >= 0;                   /* barrels of heavy naphtha reformed */
var mix{COMP} >= 0;             /* barrels into gasoline */
var fuel >= 0;                  /* barrels of fuel oil */
var sell_gsl >= 0;              /* tonnes */
var sell_dsl >= 0;              /* barrels */
var sell_fol >= 0;              /* tonnes */
var sell_lpg >= 0;              /* tonnes */

maximize margin: 760 * sell_gsl + price_dsl * sell_dsl + 330 * sell_fol + 400 * sell_lpg
    - 300 * buy_ans - 38 * buy_brt - 3 * cdu_ans - 0.5 * cdu_brt - 1 * rfm;

s.t. ans:      cdu_ans <= buy_ans;
s.t. brt:      cdu_brt <= buy_brt;
s.t. cdu_cap:  6.3 * cdu_ans + cdu_brt <= 400;
s.t. rfm_cap:  rfm <= 60;
/* every balance in tonnes */
s.t. ln:       mix["LN"] * spg["LN"] * vtw <= 0.25 * cdu_ans + 0.30 * cdu_brt * spg["LN"] * vtw;
s.t. hn:       rfm * spg_hn * vtw <= 0.20 * cdu_ans + 0.20 * cdu_brt * spg_hn * vtw;
s.t. dsl:      (sell_dsl + 0.2 * fuel) * spg_dsl * vtw <= 0.30 * cdu_ans + 0.30 * cdu_brt * spg_dsl * vtw;
s.t. res:      0.8 * fuel * spg_res * vtw <= 0.25 * cdu_ans + 0.20 * cdu_brt * spg_res * vtw;
s.t. rft:      mix["RFT"] * spg["RFT"] * vtw <= yield_rft * rfm * spg["RFT"] * vtw;
s.t. lpg:      sell_lpg <= 0.05 * rfm * vtw;
s.t. gsl:      sell_gsl <= sum{c in COMP} mix[c] * spg[c] * vtw;
s.t. fol:      sell_fol <= fuel * (0.8 * spg_res + 0.2 * spg_dsl) * vtw;
s.t. octane:   sum{c in COMP} ron[c] * mix[c] >= 90 * sum{c in COMP} mix[c];
s.t. rft_pump: mix["RFT"] <= 45;
s.t. sulphur:  sum{c in COMP} sul[c] * spg[c] * vtw * mix[c] <= 0.015 * sum{c in COMP} spg[c] * vtw * mix[c];

solve;

printf "objective %.10g\n", margin;
printf "PURCANS %.10g\n", buy_ans;
printf "PURCBRT %.10g\n", buy_brt;
printf "SCDUANS %.10g\n", cdu_ans;
printf "SCDUBRT %.10g\n", cdu_brt;
printf "SRFMHN %.10g\n", rfm;
printf "BLNGSL %.10g\n", mix["LN"];
printf "BRFTGSL %.10g\n", mix["RFT"];
printf "FBLNFOL %.10g\n", fuel;
printf "SELLGSL %.10g\n", sell_gsl;
printf "SELLDSL %.10g\n", sell_dsl;
printf "SELLFOL %.10g\n", sell_fol;
printf "SELLLPG %.10g\n", sell_lpg;

end;
