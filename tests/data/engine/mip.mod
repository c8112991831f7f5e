/* The small refinery of standard.mod run as a mixed-integer model, written
   from its statement (not from the tables):
   crude ANS is bought in whole units only (cost 40, at most 100) and
   distilled (at most 77.5, operating cost 0.5, power 0.1 per unit) into
   light naphtha 30 %, heavy naphtha 20 %, distillate 30 % and residue 20 %.
   Heavy naphtha is reformed (operating cost 1, power 2 per unit) into
   reformate 85 %; the reformer either stands idle or processes between
   min_rfm and max_rfm. Power costs 0.05. Gasoline is a specification blend of
   light naphtha and reformate: octane at least 90 by volume, sulphur at
   most 0.015 by weight (weights are volume x specific gravity x 0.1587).
   Fuel oil is a formula blend of 80 % residue and 20 % distillate.
   Gasoline sells at 90, fuel oil at 50; diesel (distillate) sells at 80 but
   only under a licence that costs fee and allows at most 60 of it. The
   plant sells diesel or fuel oil, never both. Gasoline is blended in one
   batch of gsl_min to gsl_max or not at all, and reformate goes into it
   in rft_least or more or not at all (with the defaults neither binds).
   Surplus of any stream may be left. Maximise the margin. */

param min_rfm default 8;
param max_rfm default 15;
param fee default 100;
param vtw := 0.1587;
param big := 1000;
param gsl_min default 0;
param gsl_max default big;
param rft_least default 0;

set COMP := {"LN", "RFT"};
param ron{COMP};
param sul{COMP};
param spg{COMP};

var buy_ans integer >= 0, <= 100;
var cdu >= 0;
var rfm >= 0;
var rfm_on binary;
var power >= 0;
var mix{COMP} >= 0;
var gasoline >= 0;
var sell_gsl >= 0;
var sell_dsl >= 0;
var licence binary;
var fuel >= 0;
var sell_fol >= 0;
var sells_dsl binary;   /* diesel rather than fuel oil */
var gsl_on binary;      /* gasoline blended */
var rft_on binary;      /* reformate goes into it */

maximize margin: 90 * sell_gsl + 80 * sell_dsl + 50 * sell_fol - fee * licence
    - 40 * buy_ans - 0.5 * cdu - 1 * rfm - 0.05 * power;

s.t. crude:      cdu <= buy_ans;
s.t. cdu_cap:    cdu <= 77.5;
s.t. rfm_max:    rfm <= max_rfm * rfm_on;
s.t. rfm_min:    rfm >= min_rfm * rfm_on;
s.t. ln:         mix["LN"] <= 0.3 * cdu;
s.t. hn:         rfm <= 0.2 * cdu;
s.t. dsl:        sell_dsl + 0.2 * fuel <= 0.3 * cdu;
s.t. res:        0.8 * fuel <= 0.2 * cdu;
s.t. rft:        mix["RFT"] <= 0.85 * rfm;
s.t. pow:        0.1 * cdu + 2 * rfm <= power;
s.t. gsl_total:  gasoline = sum{c in COMP} mix[c];
s.t. gsl_sold:   sell_gsl <= gasoline;
s.t. fol_sold:   sell_fol <= fuel;
s.t. octane:     sum{c in COMP} ron[c] * mix[c] >= 90 * gasoline;
s.t. sulphur:    sum{c in COMP} sul[c] * spg[c] * vtw * mix[c]
                 <= 0.015 * sum{c in COMP} spg[c] * vtw * mix[c];
s.t. licensed:   sell_dsl <= 60 * licence;
s.t. dsl_only:   sell_dsl <= big * sells_dsl;
s.t. fol_only:   sell_fol <= big * (1 - sells_dsl);
s.t. gsl_upper:  gasoline <= gsl_max * gsl_on;
s.t. gsl_lower:  gasoline >= gsl_min * gsl_on;
s.t. rft_upper:  mix["RFT"] <= gsl_max * rft_on;
s.t. rft_lower:  mix["RFT"] >= rft_least * rft_on;

solve;

printf "objective %.10g\n", margin;
printf "PURCANS %.10g\n", buy_ans;
printf "SRFMHN %.10g\n", rfm;
printf "LICDSL %.10g\n", licence;
printf "SELLDSL %.10g\n", sell_dsl;
printf "SELLFOL %.10g\n", sell_fol;
printf "SELLGSL %.10g\n", sell_gsl;
printf "BVBLGSL %.10g\n", gasoline;
printf "BRFTGSL %.10g\n", mix["RFT"];

end;
