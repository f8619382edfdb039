% Cumulative resource: posted natively; the solver picks unary, cumulative,
% a one-machine cumulatives or a time-indexed decomposition from the
% arguments fixed at posting time.
predicate fzn_cumulative(array [int] of var int: s, array [int] of var int: d,
                         array [int] of var int: r, var int: b);
