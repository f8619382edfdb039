% Counting: c gt-relates to the number of x[i] = y, taken natively.
predicate fzn_count_gt(array [int] of var int: x, var int: y, var int: c);
