% Every required builtin of the integer and Boolean groups is taken natively;
% nothing is redefined here.
