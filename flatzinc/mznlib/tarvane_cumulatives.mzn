% Several cumulative resources (machines 0 .. length(q) - 1): task i runs on
% machine m[i] from s[i] for d[i]; on every machine, at every time at which
% one of its tasks runs, the usages of its running tasks are at most q (when
% atmost holds) or at least q. The form with e also constrains e = s + d.
predicate tarvane_cumulatives(array [int] of var int: s, array [int] of var int: d,
                              array [int] of var int: u, array [int] of var int: m,
                              array [int] of int: q, bool: atmost);
predicate tarvane_cumulatives(array [int] of var int: s, array [int] of var int: d,
                              array [int] of var int: e, array [int] of var int: u,
                              array [int] of var int: m, array [int] of int: q, bool: atmost);
