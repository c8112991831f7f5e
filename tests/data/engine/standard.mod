/* A small refinery, written from its statement (not from the tables):
   crude ANS is bought (cost 40, at most 100) and distilled (at most 80,
   operating cost 0.5, power 0.1 per unit) into light naphtha 30 %, heavy
   naphtha 20 %, distillate 30 % and residue 20 %. Heavy naphtha is reformed
   (at most 15, operating cost 1, power 2 per unit) into reformate 85 %.
   Power costs 0.05. Gasoline is a specification blend of light naphtha and
   reformate: octane at least 90 by volume, sulphur at most 0.015 by weight
   (weights are volume x specific gravity x 0.1587). Fuel oil is a formula
   blend of 80 % residue and 20 % distillate. Gasoline sells at 90, diesel
   (distillate) at 80, fuel oil at 50. Surplus of any stream may be left.
   Maximise the margin.
   Process limits, when given: the reformer's severity index, 1.2 per unit
   of reformer feed, between min_sev and max_sev; the sulphur into the crude
   unit, 0.9 per unit of crude, between min_cdu_sul and max_cdu_sul. A
   limit with a penalty (pen_sev, pen_cdu_sul a unit) may be broken, above
   its maximum or below its minimum, at that cost. A gasoline blender,
   when given, blends at most max_gsl_blend at a cost of gsl_blend_cost
   per unit; the reformate pump carries at most max_rft_pump into the
   blends. */

param price_gsl default 90;
param max_ans default 100;
param cap_rfm default 15;
param min_ron default 90;
param yield_hn default 0.2;
param vtw := 0.1587;
param min_sev default 0;
param max_sev default 1e9;
param max_cdu_sul default 1e9;
param min_cdu_sul default 0;
param pen_sev default 0;
param pen_cdu_sul default 0;
param max_gsl_blend default 1e9;
param gsl_blend_cost default 0;
param max_rft_pump default 1e9;

set COMP := {"LN", "RFT"};
param ron{COMP};
param sul{COMP};
param spg{COMP};

var buy_ans >= 0, <= max_ans;
var cdu >= 0;
var rfm >= 0;
var power >= 0;
var mix{COMP} >= 0;     /* gasoline recipe */
var gasoline >= 0;      /* blended */
var sell_gsl >= 0;
var sell_dsl >= 0;
var fuel >= 0;          /* formula blend */
var sell_fol >= 0;
/* how far a penalised limit is broken: above its maximum, below its minimum */
var sev_over >= 0, <= if pen_sev > 0 then 1e9 else 0;
var sev_under >= 0, <= if pen_sev > 0 then 1e9 else 0;
var cdu_sul_over >= 0, <= if pen_cdu_sul > 0 then 1e9 else 0;
var cdu_sul_under >= 0, <= if pen_cdu_sul > 0 then 1e9 else 0;

maximize margin: price_gsl * sell_gsl + 80 * sell_dsl + 50 * sell_fol
    - 40 * buy_ans - 0.5 * cdu - 1 * rfm - 0.05 * power - gsl_blend_cost * gasoline
    - pen_sev * (sev_over + sev_under) - pen_cdu_sul * (cdu_sul_over + cdu_sul_under);

s.t. crude:      cdu <= buy_ans;
s.t. cdu_cap:    cdu <= 80;
s.t. rfm_cap:    rfm <= cap_rfm;
s.t. ln:         mix["LN"] <= 0.3 * cdu;
s.t. hn:         rfm <= yield_hn * cdu;
s.t. dsl:        sell_dsl + 0.2 * fuel <= 0.3 * cdu;
s.t. res:        0.8 * fuel <= 0.2 * cdu;
s.t. rft:        mix["RFT"] <= 0.85 * rfm;
s.t. pow:        0.1 * cdu + 2 * rfm <= power;
s.t. gsl_total:  gasoline = sum{c in COMP} mix[c];
s.t. gsl_sold:   sell_gsl <= gasoline;
s.t. fol_sold:   sell_fol <= fuel;
s.t. octane:     sum{c in COMP} ron[c] * mix[c] >= min_ron * gasoline;
s.t. sulphur:    sum{c in COMP} sul[c] * spg[c] * vtw * mix[c]
                 <= 0.015 * sum{c in COMP} spg[c] * vtw * mix[c];

s.t. sev_min:    1.2 * rfm >= min_sev - sev_under;
s.t. sev_max:    1.2 * rfm <= max_sev + sev_over;
s.t. cdu_sul:    0.9 * cdu <= max_cdu_sul + cdu_sul_over;
s.t. cdu_sul_min: 0.9 * cdu >= min_cdu_sul - cdu_sul_under;
s.t. blender:    gasoline <= max_gsl_blend;
s.t. rft_pump:   mix["RFT"] <= max_rft_pump;

solve;

end;
