% Counting with constant value and count, taken natively.
predicate fzn_count_gt_par(array [int] of var int: x, int: y, int: c);
