% Counting with constant value and count, taken natively.
predicate fzn_count_neq_par(array [int] of var int: x, int: y, int: c);
