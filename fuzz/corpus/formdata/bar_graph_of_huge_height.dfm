object frmMaknrmMain
  Left = 27 object lbPess:TBARGRAPH  Height =$45A1e   end
end
