/* A small refinery that makes two gasolines, written from its statement (not
   from the tables):
   crude ANS (cost 40, at most max_ans, 100 unless given) is distilled (at
   most 80, operating cost 0.5, power 0.1 per unit) into light naphtha 30 %,
   heavy naphtha 20 %, distillate 30 % and residue 20 %. Heavy naphtha is
   reformed (at most 15, operating cost 1, power 2 per unit) into reformate
   85 %; the reformer is idle or runs at least min_rfm (5 unless given).
   Power costs 0.05.
   Butane is bought at 30, at most 8.
   Regular gasoline (price 90) and premium gasoline (price 100) are each
   blended by volume from light naphtha, reformate and butane. Octane blends
   linearly by volume: regular at least 88, premium at least 94; butane
   counts 3 octane more in premium than its own. Both gasolines together
   (mogas) average at least 91 octane, and at most 25 of mogas is sold.
   Sulphur of regular blends by weight (volume x specific gravity x 0.1587),
   at most 0.015. Vapour pressure blends by its index: a component's index is
   read off the curve through the points (vapour pressure, index) by linear
   interpolation; the blend's index is the volume average, at most 17.78 in
   regular and 15 in premium. Where light naphtha and reformate meet, a
   gasoline's octane (its own and within mogas) gains inc (per gasoline, 0
   unless given). A gasoline allowed to (allow, 1 unless given) may be
   treated with an additive: a treated unit takes add_qty of it (cost
   add_cost a unit) and gains add_gain x the gasoline's susceptibility susc
   in octane (each 0 unless given). Where light naphtha and reformate meet,
   regular's sulphur gains sul_inc (0 unless given); regular's weight may be
   treated with a sulphur additive: a treated ton takes sadd_qty of it (cost
   sadd_cost a unit) and changes the sulphur by sadd_gain x regular's
   susceptibility ssusc (each 0 unless given).
   Reformate should make 40 % of regular: each unit above costs 2, each unit
   below 1.
   Diesel (distillate, price 80) and fuel oil (80 % residue and 20 %
   distillate, price 50) are sold in the ratio 2 : 1.
   Crude and butane bought together may be limited to cap_crd (no limit
   unless given). Two blenders may be limited: the first makes premium and part of the
   regular, at most cap_bl1 together; the second makes the rest of the
   regular, at most cap_bl2 (no limits unless given).
   Surplus of any stream may be left. Maximise the margin. */

param ratio_dsl default 2;
param max_rvi_gsl default 17.78;
param up_pen default 2;
param max_mog default 25;
param min_ron_mog default 91;
param bonus_nc4 default 3;
param inc{g in {"GSL", "PGS"}} default 0;
param allow{g in {"GSL", "PGS"}} default 1;
param susc{g in {"GSL", "PGS"}} default 0;
param add_gain default 0;
param add_qty default 0;
param add_cost default 0;
param cap_bl1 default 1e9;
param cap_bl2 default 1e9;
param cap_crd default 1e9;
param max_ans default 100;
param min_rfm default 5;
param sul_inc default 0;
param ssusc default 0;
param sadd_gain default 0;
param sadd_qty default 0;
param sadd_cost default 0;
param vtw := 0.1587;

set COMP := {"LN", "RFT", "NC4"};
set GAS := {"GSL", "PGS"};
param ron{COMP};
param sul{COMP};
param spg{COMP};
param rvp{COMP};
set PTS := 1..5;
param px{PTS};
param py{PTS};
/* the index of each component's vapour pressure */
param rvi{c in COMP} := sum{k in 1..4: px[k] < rvp[c] and rvp[c] < px[k + 1]}
    (py[k] + (py[k + 1] - py[k]) * (rvp[c] - px[k]) / (px[k + 1] - px[k]));
param min_ron{GAS};
param max_rvi{g in GAS} := if g = "GSL" then max_rvi_gsl else 15;
param bonus{c in COMP, g in GAS} := if c = "NC4" and g = "PGS" then bonus_nc4 else 0;
param price{GAS};

var buy_ans >= 0, <= max_ans;
var buy_nc4 >= 0, <= 8;
var cdu >= 0, <= 80;
var rfm >= 0, <= 15;
var rfm_on binary;     /* the reformer runs */
var power >= 0;
var mix{COMP, GAS} >= 0;
var gas{GAS} >= 0;
var sold{GAS} >= 0;
var mogas >= 0, <= max_mog;
var above >= 0;
var below >= 0;
var sell_dsl >= 0;
var fuel >= 0;
var sell_fol >= 0;
var gsl_on1 >= 0;      /* regular made on the first blender */
var gsl_on2 >= 0;      /* and on the second */
var treat{GAS} >= 0;   /* treated with the additive */
var streat >= 0;       /* tons of regular treated with the sulphur additive */

maximize margin: sum{g in GAS} price[g] * sold[g] + 80 * sell_dsl + 50 * sell_fol
    - 40 * buy_ans - 30 * buy_nc4 - 0.5 * cdu - 1 * rfm - 0.05 * power
    - up_pen * above - 1 * below - add_cost * add_qty * sum{g in GAS} treat[g]
    - sadd_cost * sadd_qty * streat;

s.t. crude:   cdu <= buy_ans;
s.t. ln:      sum{g in GAS} mix["LN", g] <= 0.3 * cdu;
s.t. hn:      rfm <= 0.2 * cdu;
s.t. rfm_min: rfm >= min_rfm * rfm_on;
s.t. rfm_max: rfm <= 15 * rfm_on;
s.t. dsl:     sell_dsl + 0.2 * fuel <= 0.3 * cdu;
s.t. res:     0.8 * fuel <= 0.2 * cdu;
s.t. rft:     sum{g in GAS} mix["RFT", g] <= 0.85 * rfm;
s.t. nc4:     sum{g in GAS} mix["NC4", g] <= buy_nc4;
s.t. pow:     0.1 * cdu + 2 * rfm <= power;
s.t. total{g in GAS}: gas[g] = sum{c in COMP} mix[c, g];
s.t. sale{g in GAS}:  sold[g] <= gas[g];
s.t. fol_sold: sell_fol <= fuel;
s.t. group:   mogas = sum{g in GAS} sold[g];
s.t. octane{g in GAS}: sum{c in COMP} (ron[c] + bonus[c, g]) * mix[c, g] + inc[g] * gas[g]
                       + add_gain * susc[g] * treat[g] >= min_ron[g] * gas[g];
s.t. mog_octane: sum{g in GAS} (sum{c in COMP} (ron[c] + bonus[c, g]) * mix[c, g] + inc[g] * gas[g]
                                + add_gain * susc[g] * treat[g])
                 >= min_ron_mog * sum{g in GAS} gas[g];
s.t. treated{g in GAS}: treat[g] <= allow[g] * gas[g];
s.t. sulphur: sum{c in COMP} sul[c] * spg[c] * vtw * mix[c, "GSL"]
              + sul_inc * sum{c in COMP} spg[c] * vtw * mix[c, "GSL"] + sadd_gain * ssusc * streat
              <= 0.015 * sum{c in COMP} spg[c] * vtw * mix[c, "GSL"];
s.t. streated: streat <= sum{c in COMP} spg[c] * vtw * mix[c, "GSL"];
s.t. vapour{g in GAS}: sum{c in COMP} rvi[c] * mix[c, g] <= max_rvi[g] * gas[g];
s.t. target:  mix["RFT", "GSL"] - 0.4 * gas["GSL"] = above - below;
s.t. ratio:   sell_dsl * 1 = ratio_dsl * sell_fol;
s.t. bought:  buy_ans + buy_nc4 <= cap_crd;
s.t. split:   gas["GSL"] = gsl_on1 + gsl_on2;
s.t. blender1: gsl_on1 + gas["PGS"] <= cap_bl1;
s.t. blender2: gsl_on2 <= cap_bl2;

solve;

printf "objective %.10g\n", margin;
printf "PURCANS %.10g\n", buy_ans;
printf "PURCNC4 %.10g\n", buy_nc4;
printf "SELLGSL %.10g\n", sold["GSL"];
printf "SELLPGS %.10g\n", sold["PGS"];
printf "ASELMOG %.10g\n", mogas;
printf "SELLDSL %.10g\n", sell_dsl;
printf "SELLFOL %.10g\n", sell_fol;
printf "SRFMHN %.10g\n", rfm;
printf "BRFTGSL %.10g\n", mix["RFT", "GSL"];
printf "BNC4PGS %.10g\n", mix["NC4", "PGS"];
printf "BLNGSL %.10g\n", mix["LN", "GSL"];
printf "BNC4GSL %.10g\n", mix["NC4", "GSL"];
printf "BLNPGS %.10g\n", mix["LN", "PGS"];
printf "BRFTPGS %.10g\n", mix["RFT", "PGS"];
printf "BVBLGSL %.10g\n", gas["GSL"];
printf "BVBLPGS %.10g\n", gas["PGS"];
printf{k in 1..1: sadd_qty > 0} "AS1GSL %.10g\n", streat;

end;
