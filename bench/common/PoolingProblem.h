// Generated pooling problems for the benchmarks of the SLP solver and of the
// analyses over it: B blocks of Haverly's first problem (two crudes into a
// pool of one quality, a third component straight to two blends with
// sulphur specifications), the blocks' demands and costs varied and one
// shared limit CRUDES on the crudes bought, so that the LP couples them.
// With `refineryNames` the objective row is OBJFN and block k's crudes are
// the purchases PURCAkk and PURCBkk, as the analyses expect.
#pragma once

class IQVTMgr;

void BuildPooling(IQVTMgr& store, int blocks, bool refineryNames = false);
